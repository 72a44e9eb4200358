<?xml version="1.0" encoding="utf-8"?>
<resources>
	<!-- A panel that comes in, idles and goes, driven by window.motion. -->
	<resource name="motion_demo" type="scene_resource">
		<object name="panel" motion="window">
			<add_motion name="appear" first="0" last="1" length="0.5"/>
			<add_motion name="working" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.4"/>
			<object name="badge" motion="glow">
				<add_motion name="working" first="0" last="1" length="1" loop="true"/>
			</object>
		</object>
	</resource>
</resources>
