<?xml version="1.0" encoding="utf-8"?>
<resources>
	<resource name="story_notes" type="text_resource">
		<chapter name="prologue">
			<section name="letter">
				<phrase name="opening" text="Dear Mira,\nthe lamp must never go dark."/>
				<phrase name="signature" text="— Inès"/>
			</section>
		</chapter>
		<chapter name="harbour">
			<section name="hints">
				<phrase name="net" text="Look where the gulls gather."/>
			</section>
			<section name="ferryman">
				<phrase name="greeting" text="Jörund tips his cap."/>
			</section>
		</chapter>
	</resource>
</resources>
