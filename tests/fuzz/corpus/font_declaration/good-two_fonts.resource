<resources>
	<resource name="a" type="font" space="7" scale="1.5" upper="true"><texture name="letters"/>
		<symbol char="300" rect="9 8 7 6" left="-1.25" right="2.5"/><symbol char="65535" rect="0 0 5 5"/></resource>
	<resource name="b" type="font"><symbol char="70000" rect="1 1 2 2"/><symbol rect="1 2"/></resource>
</resources>
