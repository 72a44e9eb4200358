<resources>
<resource name="mb_ok" type="scene_resource">
		<object name="window_profile_small" motion="window" local="1 0 0 0 1 0 0 0 1 312 264 -1200">
			<add_motion name="appear" first="0" last="1" length="0.4"/>
			<add_motion name="working" first="1" last="2" length="1.5" loop="true"/>
			<add_motion name="disappear" first="2" last="3" length="0.3"/>
			<geometry name="panel" model="widget_panel" local="0.714286 0 0 0 0.352941 0 0 0 1 0 0 20"/>
			<text name="text_title" model="widget_line" font_id="1" alignment="cc" local="1 0 0 0 1 0 0 0 1 70 190 0"/>
			<text name="text_window" model="widget_area" font_id="0" alignment="ct" local="1 0 0 0 1 0 0 0 1 70 100 0"/>
			<button name="ok" model="widget_button" local="1 0 0 0 1 0 0 0 1 120 30 0">
				<text name="label" model="widget_button" font_id="0" alignment="cc" text="OK" local="1 0 0 0 1 0 0 0 1 0 0 -1"/>
			</button>
		</object>
	</resource>
</resources>
